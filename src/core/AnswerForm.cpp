#include "core/AnswerForm.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include "core/XmlDeclaration.h"

namespace {

// The longest exit number: "-2147483648".
constexpr std::size_t kExitNumberBytes = 11;

// The root of every response document this program writes, up to its namespace; the declaration
// before it is the one every written XML file has (XmlDeclaration.h).
constexpr std::string_view kRootHead = "<response xmlns=\"http://www.brevantis.de/kvKorvo/response/1.0/\"";

// Whether the root's head names the namespace the response document is written with.
constexpr bool rootNamesResponseNamespace()
{
    const std::string_view quoted =
        kRootHead.substr(kRootHead.size() - kResponseNamespace.size() - 1, kResponseNamespace.size());
    return std::equal(quoted.begin(), quoted.end(), kResponseNamespace.begin(), kResponseNamespace.end(),
                      [](char narrow, char16_t wide) { return static_cast<char16_t>(narrow) == wide; });
}
static_assert(rootNamesResponseNamespace());

// The head of a response document, declared standalone as this program writes it, or not, as
// earlier versions wrote it: byte `at` of it, or '\0' past its end.
char documentHeadByte(bool standalone, std::size_t at)
{
    for (const std::string_view part :
         {kXmlDeclarationStart, standalone ? kXmlStandaloneYes : std::string_view(), kXmlDeclarationEnd,
          kRootHead}) {
        if (at < part.size())
            return part[at];
        at -= part.size();
    }
    return '\0';
}

// Whether `number` is written as the C library writes an exit number of this program: 0, 1, or a
// negative int without leading zeros.
bool isExitNumber(std::string_view number)
{
    if (number == "0" || number == "1")
        return true;
    if (number.size() < 2 || number.front() != '-' || number[1] == '0' || number.size() > kExitNumberBytes)
        return false;
    long long magnitude = 0;
    for (const char digit : number.substr(1)) {
        if (digit < '0' || digit > '9')
            return false;
        magnitude = magnitude * 10 + (digit - '0');
    }
    return magnitude <= -static_cast<long long>(INT_MIN);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Finds a tag in a stream of bytes, a byte at a time. Each tag looked for begins with '<' and holds
// no other, so that a byte that breaks a match can only begin a new one.
class TagMatch
{
  public:
    explicit constexpr TagMatch(std::string_view tag) : tag_(tag) {}
    // Whether the tag ends with this byte.
    bool endsWith(char c)
    {
        matched_ = c == tag_[matched_] ? matched_ + 1 : (c == tag_.front() ? 1 : 0);
        if (matched_ < tag_.size())
            return false;
        matched_ = 0;
        return true;
    }

  private:
    std::string_view tag_;
    std::size_t matched_ = 0;
};

// The judgement of content given piece by piece, as it is read. Allocates nothing.
class AnswerCheck
{
  public:
    explicit AnswerCheck(AnswerFormat format) : format_(format) {}

    void take(std::string_view bytes)
    {
        for (const char c : bytes) {
            if (state_ == State::Refused)
                return;
            format_ == AnswerFormat::Text ? takeText(c) : takeDocument(c);
        }
    }
    bool refused() const { return state_ == State::Refused; }
    // Whether what was taken is an answer, whole or cut short.
    bool holdsAnswer() const
    {
        if (state_ != State::Start)
            return state_ != State::Refused;
        // An exit number cut short is a number already, or its sign.
        const std::string_view number(number_, numberLength_);
        return format_ == AnswerFormat::Xml || number.empty() || number == "-" || isExitNumber(number);
    }

  private:
    enum class State {
        Start,    // text: the exit number line; XML: the document's head
        Body,     // text: the message line; XML: the document after its head
        Finished, // text: after the message's line end; XML: after the root's end tag
        Refused,
    };

    void takeText(char c)
    {
        switch (state_) {
        case State::Start:
            if (c == '\n')
                state_ =
                    isExitNumber(std::string_view(number_, numberLength_)) ? State::Body : State::Refused;
            else if (numberLength_ == kExitNumberBytes)
                state_ = State::Refused;
            else
                number_[numberLength_++] = c;
            return;
        case State::Body:
            if (c == '\n')
                state_ = State::Finished;
            return;
        case State::Finished:
        case State::Refused:
            state_ = State::Refused;
            return;
        }
    }

    // The head is matched against both declarations at once: they part at the standalone's blank.
    void takeHead(char c)
    {
        for (const bool standalone : {true, false}) {
            bool& alive = standalone ? standaloneHead_ : plainHead_;
            alive = alive && documentHeadByte(standalone, headMatched_) == c;
            if (alive && documentHeadByte(standalone, headMatched_ + 1) == '\0') {
                state_ = State::Body;
                return;
            }
        }
        ++headMatched_;
        if (!standaloneHead_ && !plainHead_)
            state_ = State::Refused;
    }

    void takeDocument(char c)
    {
        switch (state_) {
        case State::Start:
            takeHead(c);
            return;
        case State::Body:
            // A second declaration or root is a second document: answers appended to one file.
            if (secondDeclaration_.endsWith(c) || secondRoot_.endsWith(c))
                state_ = State::Refused;
            else if (rootEnd_.endsWith(c))
                state_ = State::Finished;
            return;
        case State::Finished:
            if (!isBlank(c))
                state_ = State::Refused;
            return;
        case State::Refused:
            return;
        }
    }

    AnswerFormat format_;
    State state_ = State::Start;
    char number_[kExitNumberBytes] = {};
    std::size_t numberLength_ = 0;
    std::size_t headMatched_ = 0;
    bool standaloneHead_ = true;
    bool plainHead_ = true;
    TagMatch secondDeclaration_{"<?xml"};
    TagMatch secondRoot_{"<response"};
    TagMatch rootEnd_{"</response>"};
};

// What a file is read through: the judgement allocates nothing, and the start judges one name at a
// time.
char readBuffer[64 * 1024];

} // namespace

std::string TextAnswer(int code, std::string_view message)
{
    std::string answer = std::to_string(code);
    answer += '\n';
    answer += message;
    std::replace(answer.begin() + static_cast<std::ptrdiff_t>(answer.size() - message.size()), answer.end(),
                 '\n', ' ');
    return answer;
}

bool FileHoldsAnswer(int fd, AnswerFormat format) noexcept
{
    AnswerCheck check(format);
    off_t bytesRead = 0;
    while (!check.refused()) {
        const ssize_t got = ::pread(fd, readBuffer, sizeof readBuffer, bytesRead);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        check.take(std::string_view(readBuffer, static_cast<std::size_t>(got)));
        bytesRead += got;
    }
    struct stat standing = {};
    return check.holdsAnswer() && ::fstat(fd, &standing) == 0 && standing.st_size == bytesRead;
}
