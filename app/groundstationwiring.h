#pragma once

class GNDConnection;
class PacketDecoder;

// The ground-station link joined to the decoder, as both programs run it: the packets it relays
// go to the decoder; the decoder's data rates and packet lengths, command serials and listening
// windows go back to it.
void connectGroundStationLink(PacketDecoder *decoder, GNDConnection *link);
