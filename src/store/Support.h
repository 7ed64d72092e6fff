// How the user writes to the makers, the program's version, and where the data lives.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zentavo::Support {

// The support e-mail address (build setting ZENTAVO_SUPPORT_ADDRESS).
const std::string& address();
// The program's version text (build setting), possibly empty.
const std::string& version();

// The mailto link with a prepared subject and body, for this build's address and version.
std::string featureRequestURL();
// The same link for any address and version.
std::string featureRequestURL(std::string_view address, std::string_view version);

// Percent-encodes every byte outside A-Z a-z 0-9 - . _ ~ ("a b" gives "a%20b").
std::string percentEncoded(std::string_view text);

// The data folder: $XDG_DATA_HOME/Zentavo when that is an absolute path, else
// $HOME/.local/share/Zentavo when HOME is absolute; nothing otherwise. Either may be null.
std::optional<std::filesystem::path> dataFolder(const char* xdgDataHome, const char* home);

} // namespace zentavo::Support
