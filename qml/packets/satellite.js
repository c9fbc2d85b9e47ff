.pragma library

// The satellites as the program's satellite selection numbers them (Packet.createDownlink takes
// these).
const tarn1 = 0
const tarnp = 1
const hux1 = 2
