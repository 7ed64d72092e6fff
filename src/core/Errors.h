// The system's own errors, the document decoder's and encoder's errors, and the
// one way any failure is put into words for the user.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace zentavo {

// Domain "Zentavo": 1 file too large, 2 not a backup, 3 newer format.
class ZentavoError : public std::runtime_error {
public:
    ZentavoError(int code, const std::string& description) : std::runtime_error(description), code_(code) {}
    int code() const { return code_; }
    std::string domain() const { return "Zentavo"; }
    std::string description() const { return what(); }

    static ZentavoError tooLarge() { return {1, "The file is larger than 30 MB."}; }
    static ZentavoError notABackup() { return {2, "That file is not a Zentavo backup."}; }
    static ZentavoError newerFormat()
    {
        return {3, "That backup was made by a newer version of Zentavo. Update the app first."};
    }

private:
    int code_;
};

// A document that cannot be read. `detail` names the fault ("Bad date 2025-02-30");
// the description shown to the user is the general one.
class DecodingError : public std::runtime_error {
public:
    enum class Kind { dataCorrupted, keyNotFound, typeMismatch, valueNotFound };

    DecodingError(Kind kind, std::string path, std::string detail)
        : std::runtime_error("The data couldn't be read because it isn't in the correct format."),
          kind_(kind), path_(std::move(path)), detail_(std::move(detail))
    {
    }
    Kind kind() const { return kind_; }
    // Where in the document: "transactions[3].date".
    const std::string& path() const { return path_; }
    const std::string& detail() const { return detail_; }
    std::string description() const { return what(); }

private:
    Kind kind_;
    std::string path_;
    std::string detail_;
};

// A budget the document cannot hold (an invalid date or month, text that is not
// valid UTF-8). Its text is a sentence for the user.
class EncodingError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A failure in plain words, as the screens show it after their lead-in: the
// description of the errors above, the system's text for a file error ("No space
// left on device"), "There was not enough memory" for a lack of memory. Never the
// name of an exception type: anything else reads "Something unexpected went wrong".
std::string describe(const std::exception& error);

} // namespace zentavo
