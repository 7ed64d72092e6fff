#include "Support.h"

#include <cstdio>

namespace zentavo::Support {

namespace {

bool absolute(const char* path) { return path && path[0] == '/'; }

// Percent-encodes a query item's name or value the way a URL query does: the
// characters a query allows stay as they are, except those that separate or
// could be read into items ("&", "=", "+"), which are escaped with the rest.
std::string queryEncoded(std::string_view text)
{
    constexpr std::string_view kept = "!$'()*,;:@/?";
    std::string out;
    for (char c : text) {
        if (kept.find(c) != std::string_view::npos)
            out += c;
        else
            out += percentEncoded(std::string_view(&c, 1));
    }
    return out;
}

} // namespace

const std::string& address()
{
    static const std::string value = ZENTAVO_SUPPORT_ADDRESS;
    return value;
}

const std::string& version()
{
    static const std::string value = ZENTAVO_VERSION;
    return value;
}

std::string percentEncoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += char(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", unsigned(c));
            out += escaped;
        }
    }
    return out;
}

std::string featureRequestURL(std::string_view address, std::string_view version)
{
    const std::string v(version);
    const std::string subject = "Zentavo " + v + ": a feature I would like";
    const std::string body = "What I would like Zentavo to do:\n\n\n\n(Zentavo " + v + ", Linux)";
    // The address keeps its "@"; anything else unusual in it is escaped like the rest.
    std::string to;
    for (char c : address)
        to += c == '@' ? std::string("@") : percentEncoded(std::string_view(&c, 1));
    return "mailto:" + to + "?subject=" + queryEncoded(subject) + "&body=" + queryEncoded(body);
}

std::string featureRequestURL() { return featureRequestURL(address(), version()); }

std::optional<std::filesystem::path> dataFolder(const char* xdgDataHome, const char* home)
{
    if (absolute(xdgDataHome))
        return std::filesystem::path(xdgDataHome) / "Zentavo";
    if (absolute(home))
        return std::filesystem::path(home) / ".local" / "share" / "Zentavo";
    return std::nullopt;
}

} // namespace zentavo::Support
