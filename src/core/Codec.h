// The budget document's one stored form: pretty-printed, key-sorted JSON in UTF-8.
// Written by CodecWriter.cpp and read by CodecReader.cpp, both from the records'
// field lists in Records.h.
#pragma once

#include "Errors.h"
#include "Model.h"

#include <string>
#include <string_view>

namespace zentavo::BudgetCodec {

// The file's bytes. Throws EncodingError rather than write a document its
// own reader would refuse (an invalid day, text that is not valid UTF-8).
std::string encode(const Budget& budget);

// Reads a document exactly as stored (missing top-level members take defaults).
// Throws DecodingError; std::bad_alloc when the memory to read it cannot be had,
// which says nothing about the bytes.
Budget decode(std::string_view bytes);

// Checks that picked bytes are a Zentavo backup, then decodes them.
// Throws ZentavoError (code 2 or 3) or DecodingError; std::bad_alloc as decode.
Budget decodeBackup(std::string_view bytes);

// The one rule for "made by a newer version": the bytes (a byte-order mark skipped)
// hold a JSON object whose last "format" member is a whole number above 1. Records
// are not read, so it also answers for documents that decode refuses; for those it
// accepts, it agrees with decode(bytes).format > 1. Throws std::bad_alloc as decode.
bool isNewerFormat(std::string_view bytes);

} // namespace zentavo::BudgetCodec
