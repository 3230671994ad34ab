#pragma once
// The exception every kit operation throws: the kit's error number, the name of the operation
// that failed and a message. Callers log the three as they are; the message never holds a
// password or other secret passed in an option list.
#include <exception>
#include <string>

namespace pdfkit {

// Error numbers of this kit. The font numbers (2516, 2518, 2568) are the ones callers test;
// the rest group by cause so that a log line tells where to look.
enum ErrorNumber : int {
    kErrOptionSyntax = 1100,     // option list cannot be parsed
    kErrOptionValue = 1102,      // an option has a value of the wrong kind or range
    kErrMissingOption = 1104,    // an option the operation needs is absent
    kErrBadParameter = 1110,     // a function parameter is out of range
    kErrBadHandle = 1120,        // a handle names no object of the kind asked for
    kErrScope = 2100,            // operation not allowed in the current scope
    kErrStandard = 2110,         // a standard the document claims forbids or lacks this
    kErrFileOpen = 1010,         // a file cannot be opened, read or written
    kErrPvf = 1020,              // virtual file problem
    kErrUnknownKey = 1130,       // get_option / get_string keyword unknown
    kErrColor = 1140,            // colour space or colour values unusable
    kErrWrite = 1200,            // writing or finishing the output failed
    kErrIccProfile = 1150,       // an ICC profile cannot be read or does not fit
    kErrFontNotFound = 2516,
    kErrFontFileNotFound = 2518,
    kErrFontEmbeddingForbidden = 2568,
};

class KitError : public std::exception {
public:
    KitError(int errnum, std::u16string apiname, std::u16string errmsg);
    // Convenience form for the kit's own ASCII/UTF-8 messages; the operation name is filled in
    // by the operation that lets the error leave the kit.
    KitError(int errnum, const std::string& utf8_message);

    int get_errnum() const noexcept { return errnum_; }
    const std::u16string& get_apiname() const noexcept { return apiname_; }
    const std::u16string& get_errmsg() const noexcept { return errmsg_; }
    const char* what() const noexcept override { return what_.c_str(); }

    void setApiname(std::u16string apiname);

private:
    void buildWhat();

    int errnum_;
    std::u16string apiname_;
    std::u16string errmsg_;
    std::string what_;
};

} // namespace pdfkit
