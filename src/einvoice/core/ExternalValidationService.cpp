#include "einvoice/core/ExternalValidationService.h"

#include "core/BytestringC.h"
#include "einvoice/core/ExternalValidationReportParser.h"
#include "einvoice/core/IZUGFeRD_Document.h"

#include <curl/curl.h>
#include <curlpp/Easy.hpp>
#include <curlpp/Exception.hpp>
#include <curlpp/Options.hpp>
#include <curlpp/cURLpp.hpp>

#include <list>
#include <memory>

namespace {

struct MimeDeleter
{
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

// The one form part: name "file", file name "doc.xml", the bytes as they are, no content type.
// libcurl names a type after the extension of a part's file name, so the file name goes into a
// disposition header of our own instead.
std::unique_ptr<curl_mime, MimeDeleter> uploadForm(CURL* handle, const std::string& body)
{
    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(handle));
    curl_mimepart* part = curl_mime_addpart(mime.get());
    curl_slist* headers =
        curl_slist_append(nullptr, "Content-Disposition: form-data; name=\"file\"; filename=\"doc.xml\"");
    curl_mime_headers(part, headers, 1);
    curl_mime_data(part, body.data(), body.size());
    return mime;
}

std::string transportDetails(long code, const char* what)
{
    return "CURLcode=" + std::to_string(code) + ", what=" + what;
}

} // namespace

ExternalValidationResult ExternalValidationService::validate(IZUGFeRD_Document& document,
                                                             const std::string& url) const
{
    const BytestringC xml = document.toString().to_UTF8(false);
    return send(std::string(xml.c_str(), static_cast<std::size_t>(xml.length())), url);
}

ExternalValidationResult ExternalValidationService::send(const std::string& body,
                                                         const std::string& url) const
{
    try {
        curlpp::Cleanup libraryForThisCall;
        curlpp::Easy request;
        std::string answer;
        const std::size_t maxAnswer = limits_.maxAnswerBytes;

        request.setOpt(new curlpp::options::Url(url));
        request.setOpt(
            new curlpp::options::HttpHeader(std::list<std::string>{"Content-Type: multipart/form-data"}));
        // Handling fewer bytes than offered stops the transfer: an endless answer cannot fill memory.
        request.setOpt(
            new curlpp::options::WriteFunction([&answer, maxAnswer](char* data, size_t size, size_t n) {
                const size_t bytes = size * n;
                if (answer.size() + bytes > maxAnswer)
                    return size_t{0};
                answer.append(data, bytes);
                return bytes;
            }));
        request.setOpt(new curlpp::options::ConnectTimeout(limits_.connectSeconds));
        request.setOpt(new curlpp::options::Timeout(limits_.totalSeconds));
        request.setOpt(new curlpp::options::FollowLocation(false));

        // What curlpp 0.8.1 has no wrapper for goes to the handle directly.
        CURL* handle = request.getHandle();
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        const auto form = uploadForm(handle, body);
        curl_easy_setopt(handle, CURLOPT_MIMEPOST, form.get());

        request.perform();
        return ExternalValidationReportParser::parse(answer);
    } catch (const curlpp::LibcurlRuntimeError& error) {
        return {ExternalValidationTransportError,
                transportDetails(static_cast<long>(error.whatCode()), error.what())};
    } catch (const std::exception& error) {
        return {ExternalValidationTransportError, error.what()};
    }
}
