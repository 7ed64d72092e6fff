// Text rules shared by the budget operations: trimming names and payees, and
// payee keys compared the same way everywhere.
#pragma once

#include <string>
#include <string_view>

namespace zentavo::OpsText {

// Without Unicode white space (spaces, tabs, line breaks) at both ends.
std::string trimmed(std::string_view text);

// Lower case by the locale-independent Unicode mapping, in composed form (NFC),
// so that canonically equal payees give one key.
std::string payeeKey(std::string_view text);

// The composed form (NFC) of a text.
std::string composed(std::string_view text);

// Whether `key` begins with / contains `part` as whole user-perceived characters.
// Both are expected in composed form.
bool startsWith(std::string_view key, std::string_view part);
bool contains(std::string_view key, std::string_view part);

} // namespace zentavo::OpsText
