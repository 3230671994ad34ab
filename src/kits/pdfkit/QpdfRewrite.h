#pragma once
// The second pass over a finished document for what needs the whole file at once:
// linearisation and object streams (and then the encryption of that file too). QPDF reads the
// written file and writes it again; streams pass through as they are.
#include "kits/pdfkit/KitImpl.h"

#include <string>

namespace pdfkit {

struct RewriteSettings {
    int version_code = 17;
    bool encrypt = false;
    std::string user_password;
    std::string owner_password;
    Permissions permissions;
    bool linearize = false;
    bool object_streams = false;
};

// Reads from `in_path`, or from `in_memory` when the path is empty; writes to `out_path`, or
// into `out_memory` when that path is empty. Throws KitError kErrWrite with QPDF's message,
// which never holds a password.
void rewriteWithQpdf(const std::string& in_path, const std::string& in_memory, const std::string& out_path,
                     std::string& out_memory, const RewriteSettings& settings);

} // namespace pdfkit
