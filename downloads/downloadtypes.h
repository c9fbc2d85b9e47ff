#pragma once

// Registers the types that the decoder's spectrum and file signals carry to the spectrum
// receiver across threads: the spectrum packet and the fixed-width integers by their C names.
void registerDownloadTypes();
