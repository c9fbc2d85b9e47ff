#pragma once
// The satellite's table of stored files (file type 255): consecutive 20-byte entries of a
// zero-padded 10-character Latin-1 name, the file type, one byte not shown, and the little-endian
// timestamp (seconds since 1970-01-01 00:00 UTC) and size in bytes.

#include <cstddef>
#include <cstdint>
#include <ostream>

constexpr size_t infoTableEntryBytes = 20;
// A file's name on the satellite: at most 10 Latin-1 characters, zero-padded.
constexpr size_t fileNameBytes = 10;

// The readable dump, one block per whole entry ("========== File info " k, name, type,
// timestamp with its UTC time in ISO 8601, size, an empty line); trailing bytes that do not make
// an entry are ignored. The names are written as UTF-8.
void dumpInfoTableFile(const uint8_t *data, size_t size, std::ostream &out);
