/*
 * Reads PDF objects straight from a file's bytes, without building QPDF objects for them. One
 * tokenizer feeds two readers: a scan that notes where each dictionary entry lies and which
 * objects it refers to, and a splitter that cuts a value into runs of plain bytes and references,
 * so that the references can be replaced. The free functions at the end check the offset, build a
 * reader for one call and move its result out, so a reader serves one value. Input that a reader
 * does not follow, such as a dictionary key that is not a name, gives nullopt rather than a
 * partial result.
 */
#include "kits/pdfkit/ObjectScan.h"

#include <algorithm>

namespace pdfkit {

namespace {

// Nesting of arrays and dictionaries a scan follows; QPDF's own parser stops earlier.
constexpr int kDeepestNesting = 500;
// Digits of a number read as an integer; longer ones QPDF reads otherwise.
constexpr size_t kMostDigits = 18;

// PDF's six white-space characters; the zero byte counts as one of them.
bool isWhite(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Needs a character that isHexDigit accepts. Setting bit 0x20 turns upper case into lower case:
// 'B' (0x42) becomes 'b' (0x62), 1 past 'a', so 11.
int hexValue(char c)
{
    return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

struct Token
{
    // Word is a run of regular characters that is no number: true, obj, R, but also 1e5. End is
    // the end of the bytes, Bad what cannot begin or finish a token.
    enum class Kind { Integer, Real, Name, String, ArrayOpen, ArrayClose, DictOpen, DictClose, Word, End, Bad };
    Kind kind = Kind::End;
    // A view into the scanned bytes, which must outlive the token. Since it stops exactly at end,
    // the readers get a token's start as end - text.size().
    std::string_view text; // the token's bytes
    size_t end = 0;        // where it ends in the file
};

// PDF's tokens in a file's bytes, as QPDF's tokenizer splits them: white space and comments
// between tokens, strings with their nesting and escapes, names, numbers and keywords.
class Lexer
{
  public:
    Lexer(std::string_view file, size_t at) : file_(file), at_(at) {}

    size_t position() const { return at_; }
    // The position is the lexer's whole state, so after going back to an earlier position() the
    // same tokens come out again. The readers use this to look ahead for "n g R".
    void moveTo(size_t at) { at_ = at; }

    Token next()
    {
        skipWhiteAndComments();
        if (at_ >= file_.size()) {
            return make(Token::Kind::End, at_);
        }
        const size_t begin = at_;
        switch (file_[at_]) {
        case '[':
            ++at_;
            return make(Token::Kind::ArrayOpen, begin);
        case ']':
            ++at_;
            return make(Token::Kind::ArrayClose, begin);
        case '<':
            if (at_ + 1 < file_.size() && file_[at_ + 1] == '<') {
                at_ += 2;
                return make(Token::Kind::DictOpen, begin);
            }
            return hexString(begin);
        case '>':
            if (at_ + 1 < file_.size() && file_[at_ + 1] == '>') {
                at_ += 2;
                return make(Token::Kind::DictClose, begin);
            }
            // The position stays on the '>', so another call would give Bad again; a reader has to
            // stop here or move back.
            return make(Token::Kind::Bad, begin);
        case '(':
            return literalString(begin);
        case '/':
            // The slash stays in the token's text, so names and keys are compared with it, as in
            // "/Type".
            ++at_;
            skipRegular();
            return make(Token::Kind::Name, begin);
        case ')':
        case '{':
        case '}':
            ++at_;
            return make(Token::Kind::Bad, begin);
        default:
            // The character here is neither white space nor a delimiter, so at least one byte is
            // taken and the lexer moves on.
            skipRegular();
            return make(classify(file_.substr(begin, at_ - begin)), begin);
        }
    }

  private:
    Token make(Token::Kind kind, size_t begin) const
    {
        // Called once at_ stands behind the token, since both the text and the end are taken from
        // it.
        return Token{kind, file_.substr(begin, at_ - begin), at_};
    }

    void skipWhiteAndComments()
    {
        while (at_ < file_.size()) {
            if (isWhite(file_[at_])) {
                ++at_;
            } else if (file_[at_] == '%') {
                while (at_ < file_.size() && file_[at_] != '\r' && file_[at_] != '\n') {
                    ++at_;
                }
            } else {
                return;
            }
        }
    }

    void skipRegular()
    {
        while (at_ < file_.size() && !isWhite(file_[at_]) && !isDelimiter(file_[at_])) {
            ++at_;
        }
    }

    Token literalString(size_t begin)
    {
        // The opening parenthesis has not been skipped, so the loop counts it: in "(a(b)c)" depth
        // goes 1, 2, 1, 0 and the string ends at the last parenthesis.
        int depth = 0;
        while (at_ < file_.size()) {
            const char c = file_[at_++];
            if (c == '\\') {
                ++at_; // whatever follows is taken as it is, a parenthesis too
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                return make(Token::Kind::String, begin);
            }
        }
        // A backslash as the last byte has moved at_ one past the end. Without this the token's
        // end would disagree with its text, and the next call would ask substr for a start outside
        // the file, which throws.
        at_ = file_.size();
        return make(Token::Kind::Bad, begin);
    }

    Token hexString(size_t begin)
    {
        ++at_;
        while (at_ < file_.size()) {
            const char c = file_[at_++];
            if (c == '>') {
                return make(Token::Kind::String, begin);
            }
            // White space between the digits is allowed; another character makes the token Bad.
            if (!isHexDigit(c) && !isWhite(c)) {
                return make(Token::Kind::Bad, begin);
            }
        }
        return make(Token::Kind::Bad, begin);
    }

    static Token::Kind classify(std::string_view word)
    {
        // One sign may lead. "-.5" and "4." are Real and "+12" is Integer, while "." and "--5" are
        // Words.
        size_t at = word.empty() || (word[0] != '+' && word[0] != '-') ? 0 : 1;
        size_t digits = 0, points = 0;
        for (; at < word.size(); ++at) {
            if (isDigit(word[at])) {
                ++digits;
            } else if (word[at] == '.') {
                ++points;
            } else {
                return Token::Kind::Word;
            }
        }
        if (digits == 0 || points > 1) {
            return Token::Kind::Word;
        }
        return points == 0 ? Token::Kind::Integer : Token::Kind::Real;
    }

    std::string_view file_;
    size_t at_;
};

// A name as QPDF reads it: "#" and two hex digits stand for that byte.
std::string nameOf(const Token& token)
{
    // The leading slash is kept. "/A#42" gives "/AB"; a '#' without two hex digits after it stays
    // as it is.
    std::string name;
    const std::string_view text = token.text;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '#' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
            name += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            name += text[i];
        }
    }
    return name;
}

bool isWholeNumber(const Token& token, long long& value)
{
    // The sign counts towards the 18 characters. Eighteen nines are below the largest long long,
    // so the sum below cannot overflow. On false, value is left as it was.
    if (token.kind != Token::Kind::Integer || token.text.size() > kMostDigits) {
        return false;
    }
    value = 0;
    const bool negative = token.text[0] == '-';
    for (const char c : token.text) {
        if (isDigit(c)) {
            value = value * 10 + (c - '0');
        }
    }
    value = negative ? -value : value;
    return true;
}

bool isWord(const Token& token, std::string_view word)
{
    return token.kind == Token::Kind::Word && token.text == word;
}

// Reads one value after "n g obj", noting the references in it and, for a dictionary, its
// entries. A reference is three tokens, "n g R".
class ObjectScan
{
  public:
    // `ends_at_end`: the value is one of an object stream's, which has no "endobj".
    ObjectScan(std::string_view file, uint64_t offset, bool ends_at_end = false)
        : file_(file), lexer_(file, static_cast<size_t>(offset)), ends_at_end_(ends_at_end)
    {
    }

    // Reads the three header tokens and leaves the lexer behind "obj", where value() then begins.
    // It must therefore come before value().
    bool header(QPDFObjGen id)
    {
        const std::optional<QPDFObjGen> found = anyHeader();
        return found && *found == id;
    }

    std::optional<QPDFObjGen> anyHeader()
    {
        long long number = 0, generation = 0;
        // The conditions run from left to right, so the tokens are read in the order number,
        // generation, "obj". The range checks come before the casts to int below.
        if (!isWholeNumber(lexer_.next(), number) || !isWholeNumber(lexer_.next(), generation) ||
            !isWord(lexer_.next(), "obj") || number <= 0 || number >= kMostObjects || generation < 0 ||
            generation > 0xFFFF) {
            return std::nullopt;
        }
        return QPDFObjGen(static_cast<int>(number), static_cast<int>(generation));
    }

    size_t position() const { return lexer_.position(); }

    std::optional<ScannedObject> value()
    {
        // The result is moved out on success, so this can be called once for each scan.
        Token first = next();
        if (first.kind == Token::Kind::DictOpen) {
            result_.dictionary = true;
            return dictionary() ? std::optional<ScannedObject>(std::move(result_)) : std::nullopt;
        }
        // A value that is no dictionary becomes a single entry without a key.
        ScannedObject::Entry& entry = result_.entries.emplace_back();
        entry.begin = first.end - first.text.size();
        // A bare value ends at "endobj"; a reference is one, "n g R".
        for (int count = 0; count < 4; ++count) {
            // Four rounds are enough for the longest bare value: "5 0 R endobj" takes three tokens
            // and meets "endobj" in the fourth. In an object stream the end of the bytes does the
            // same job.
            if (isWord(first, "endobj") || (ends_at_end_ && first.kind == Token::Kind::End)) {
                return std::move(result_);
            }
            if (!take(first, entry)) {
                return std::nullopt;
            }
            entry.end = first.end;
            // The first token opened an array. It is read to its closing bracket, and what follows
            // it is not looked at.
            if (depth_ > 0) {
                return containerRest(entry) ? std::optional<ScannedObject>(std::move(result_)) : std::nullopt;
            }
            first = next();
        }
        return std::nullopt;
    }

  private:
    // Data begins after the end of line that ends "stream": CR LF or LF.
    size_t dataStart(size_t keyword_end) const
    {
        // A result of 0 means that no line end of either kind follows the keyword. The object then
        // still counts as a stream, but without a known start of data.
        if (file_.substr(keyword_end, 2) == "\r\n") {
            return keyword_end + 2;
        }
        return file_.substr(keyword_end, 1) == "\n" ? keyword_end + 1 : 0;
    }

    Token next()
    {
        Token token = lexer_.next();
        last_end_ = token.end;
        return token;
    }

    // The rest of an array or dictionary whose opening token was taken.
    bool containerRest(ScannedObject::Entry& entry)
    {
        while (depth_ > 0) {
            if (!take(next(), entry)) {
                return false;
            }
        }
        entry.end = last_end_;
        return true;
    }

    bool dictionary()
    {
        // value() took the "<<" without take(), so the depth is set here rather than counted.
        // While keys are read it is 1, and a value that opens a container raises it to 2.
        depth_ = 1;
        while (true) {
            const Token key = next();
            if (key.kind == Token::Kind::DictClose) {
                depth_ = 0;
                // One token past the dictionary is read to see whether a stream follows. Its end
                // is where the search for the data starts.
                const Token after = next();
                result_.stream = isWord(after, "stream");
                if (result_.stream) {
                    result_.data = dataStart(after.end);
                }
                return true;
            }
            if (key.kind != Token::Kind::Name) {
                return false; // QPDF repairs such a dictionary
            }
            ScannedObject::Entry entry;
            entry.key = nameOf(key);
            const Token value = next();
            entry.begin = value.end - value.text.size();
            // A closing bracket in place of a value, as in "<</A>>", is refused before take() sees
            // it: take() would just lower the depth from 1 to 0 and accept it.
            if (value.kind == Token::Kind::DictClose || value.kind == Token::Kind::ArrayClose || !take(value, entry) ||
                !valueRest(value, entry)) {
                return false;
            }
            // Only a name written directly counts; a /Type given as a reference leaves the type as
            // it was.
            if (entry.key == "/Type" && value.kind == Token::Kind::Name && entry.tokens == 1) {
                result_.type = nameOf(value);
            }
            // A repeated key is stored again, and entry() then picks the later one.
            result_.entries.push_back(std::move(entry));
        }
    }

    // After a value's first token: the rest of a container, or of "n g R".
    bool valueRest(const Token& first, ScannedObject::Entry& entry)
    {
        // The first token opened an array or dictionary; reading back down to depth 1 ends at its
        // own closing bracket, not at that of the outer dictionary.
        if (depth_ > 1) {
            return containerRestTo(1, entry);
        }
        // Set before looking ahead, because next() moves last_end_ on with each token it reads,
        // including those that turn out to belong to the next entry.
        entry.end = last_end_;
        if (first.kind != Token::Kind::Integer) {
            return true;
        }
        // An integer may begin a reference; anything else after it is the next key.
        const size_t mark = lexer_.position();
        const Token second = next();
        if (second.kind == Token::Kind::Integer) {
            const Token third = next();
            if (isWord(third, "R") && take(second, entry) && take(third, entry)) {
                entry.end = last_end_;
                return true;
            }
        }
        lexer_.moveTo(mark);
        // Keys do not pass through take(), so they do not clear the history. Without this, "/A 5
        // /B 6 /C R" would count 5 and 6 as the two integers before the R.
        history_count_ = 0;
        return true;
    }

    bool containerRestTo(int depth, ScannedObject::Entry& entry)
    {
        while (depth_ > depth) {
            if (!take(next(), entry)) {
                return false;
            }
        }
        entry.end = last_end_;
        return true;
    }

    // One token of a value: nesting, and references.
    bool take(const Token& token, ScannedObject::Entry& entry)
    {
        // Counts brackets and the three tokens of a reference one by one, so a lone name or number
        // has 1 and "5 0 R" has 3.
        ++entry.tokens;
        switch (token.kind) {
        case Token::Kind::ArrayOpen:
        case Token::Kind::DictOpen:
            // Integers on different sides of a bracket do not form a reference, so the history
            // starts anew here and at each closing bracket.
            history_count_ = 0;
            return ++depth_ <= kDeepestNesting;
        case Token::Kind::ArrayClose:
        case Token::Kind::DictClose:
            history_count_ = 0;
            return --depth_ >= 0;
        case Token::Kind::Integer:
            // Keeps the last two integers: in "[1 2 3 R]" the R finds 2 and 3, and 1 remains a
            // plain number.
            history_[0] = history_[1];
            history_[1] = token;
            history_count_ = std::min(history_count_ + 1, 2);
            return true;
        case Token::Kind::Word:
            if (token.text == "true" || token.text == "false" || token.text == "null") {
                history_count_ = 0;
                return true;
            }
            // Another keyword inside a value, such as "endobj" in an unclosed array, ends the scan
            // with a failure.
            return token.text == "R" && reference(entry);
        case Token::Kind::Name:
        case Token::Kind::String:
        case Token::Kind::Real:
            history_count_ = 0;
            return true;
        case Token::Kind::End:
        case Token::Kind::Bad:
            return false;
        }
        return false;
    }

    bool reference(ScannedObject::Entry& entry)
    {
        long long number = 0, generation = 0;
        if (history_count_ != 2 || !isWholeNumber(history_[0], number) || !isWholeNumber(history_[1], generation)) {
            return false; // an "R" QPDF would not read as a reference
        }
        history_count_ = 0;
        // A reference outside the possible object numbers, such as "0 0 R", is still valid syntax:
        // the scan goes on and just does not note it.
        if (number > 0 && number < kMostObjects && generation >= 0 && generation <= 0xFFFF) {
            entry.references.emplace_back(static_cast<int>(number), static_cast<int>(generation));
        }
        return true;
    }

    std::string_view file_;
    Lexer lexer_;
    bool ends_at_end_ = false;
    ScannedObject result_;
    Token history_[2]; // the integers just before the current token
    int history_count_ = 0;
    int depth_ = 0;
    // Moves with look-ahead too, so an entry's end must be stored before looking further.
    size_t last_end_ = 0;
};

// Splits a value where its references are (see ValueParts). Recursive: nesting is capped far
// below what the stack holds, and below what QPDF's own parser reads.
class ValueSplitter
{
  public:
    ValueSplitter(std::string_view bytes, size_t begin) : bytes_(bytes), lexer_(bytes, begin)
    {
        // Most values the copy reads are a page's or an annotation's dictionary.
        constexpr size_t kUsualItems = 8;
        result_.parts.reserve(kUsualItems);
        result_.items.reserve(kUsualItems);
    }

    std::optional<ValueParts> split()
    {
        const Token first = next();
        if (comment_) {
            return std::nullopt;
        }
        // Parts start at the first token, so white space before the value is in none of them.
        result_.begin = cursor_ = first.end - first.text.size();
        ValueParts::Kind kind = ValueParts::Kind::Null;
        QPDFObjGen reference;
        if (!value(first, 0, kind, reference)) {
            return std::nullopt;
        }
        // What follows the last reference or item, such as the closing ">>", becomes the last
        // part.
        flush(last_end_);
        result_.bytes = bytes_;
        result_.kind = kind;
        result_.reference = reference;
        result_.end = last_end_;
        return std::move(result_);
    }

  private:
    // Values nested inside each other that a split follows; real files nest a handful.
    static constexpr int kDeepest = 100;

    Token next()
    {
        // Only the gap before the token is searched for '%'; one inside a string belongs to the
        // token and does no harm.
        const size_t from = lexer_.position();
        Token token = lexer_.next();
        const size_t begin = token.end - token.text.size();
        // A comment between tokens would end a line the copy may not keep.
        if (begin > from && bytes_.substr(from, begin - from).find('%') != std::string_view::npos) {
            comment_ = true;
        }
        return token;
    }

    // The bytes up to `at` as they stand.
    void flush(size_t at)
    {
        // Does nothing when no bytes are pending, so two neighbouring items or references leave no
        // empty part between them.
        if (at > cursor_) {
            result_.parts.push_back({bytes_.substr(cursor_, at - cursor_), QPDFObjGen()});
            cursor_ = at;
        }
    }

    static bool digitsOnly(std::string_view text)
    {
        // Unlike isWholeNumber this refuses a sign, so "+5 0 R" is not split, and the generation
        // needs no check for being negative.
        return !text.empty() && text.size() <= kMostDigits && std::all_of(text.begin(), text.end(), isDigit);
    }

    bool value(const Token& token, int depth, ValueParts::Kind& kind, QPDFObjGen& reference)
    {
        if (comment_ || depth > kDeepest) {
            return false;
        }
        // Set here and not in next(), so that the tokens maybeReference looks at ahead do not
        // count as part of the value.
        last_end_ = token.end;
        switch (token.kind) {
        case Token::Kind::ArrayOpen:
            kind = ValueParts::Kind::Array;
            return array(depth);
        case Token::Kind::DictOpen:
            kind = ValueParts::Kind::Dictionary;
            return dictionary(depth);
        case Token::Kind::Integer:
            kind = ValueParts::Kind::Integer;
            return token.text.size() <= kMostDigits && maybeReference(token, kind, reference);
        case Token::Kind::Real:
            kind = ValueParts::Kind::Real;
            return true;
        case Token::Kind::Name:
            kind = ValueParts::Kind::Name;
            return true;
        case Token::Kind::String:
            kind = ValueParts::Kind::String;
            return true;
        case Token::Kind::Word:
            kind = token.text == "null" ? ValueParts::Kind::Null : ValueParts::Kind::Boolean;
            return token.text == "null" || token.text == "true" || token.text == "false";
        default:
            return false;
        }
    }

    // An integer, or the first of "n g R".
    bool maybeReference(const Token& number, ValueParts::Kind& kind, QPDFObjGen& reference)
    {
        const size_t mark = lexer_.position();
        const Token generation = next();
        if (generation.kind == Token::Kind::Integer) {
            const Token r = next();
            if (isWord(r, "R")) {
                long long n = 0, g = 0;
                if (!digitsOnly(number.text) || !digitsOnly(generation.text) || !isWholeNumber(number, n) ||
                    !isWholeNumber(generation, g) || n <= 0 || n >= kMostObjects || g > 0xFFFF) {
                    // Stricter than ObjectScan, which passes over a reference out of range: here
                    // the whole split fails.
                    return false;
                }
                // Closes the plain bytes before the reference; the cursor then jumps behind the R,
                // so the bytes of "n g R" are in no plain part. This happens at every depth, so
                // references in nested values get parts of their own as well.
                flush(number.end - number.text.size());
                reference = QPDFObjGen(static_cast<int>(n), static_cast<int>(g));
                result_.parts.push_back({std::string_view(), reference});
                cursor_ = last_end_ = r.end;
                kind = ValueParts::Kind::Reference;
                return true;
            }
        }
        lexer_.moveTo(mark);
        comment_ = false; // what was looked at ahead is read again
        return true;
    }

    bool array(int depth)
    {
        while (true) {
            const Token token = next();
            if (token.kind == Token::Kind::ArrayClose) {
                last_end_ = token.end;
                return !comment_;
            }
            ValueParts::Item item;
            if (depth == 0) {
                // Bytes between items get a part that belongs to no item: "[1 2]" gives "[", "1",
                // " ", "2", "]", and the items are parts 1 to 2 and 3 to 4, the second number
                // excluded.
                flush(token.end - token.text.size());
                item.first = result_.parts.size();
                item.begin = token.end - token.text.size();
            }
            if (!value(token, depth + 1, item.kind, item.reference)) {
                return false;
            }
            if (depth == 0) {
                addItem(std::move(item));
            }
        }
    }

    // A top-level item ends where its value ended.
    void addItem(ValueParts::Item item)
    {
        flush(last_end_);
        item.last = result_.parts.size();
        item.end = last_end_;
        result_.items.push_back(std::move(item));
    }

    // Keys of a dictionary compared one by one as they come; more are sorted once at its end.
    static constexpr size_t kFewKeys = 16;

    static bool lastRepeats(const std::vector<std::string_view>& keys)
    {
        // Needs at least one key; the last is compared with those before it.
        return std::find(keys.begin(), keys.end() - 1, keys.back()) != keys.end() - 1;
    }

    static bool anyRepeats(std::vector<std::string_view> keys)
    {
        // Works on its own copy of the list, as sorting brings equal keys next to each other.
        std::sort(keys.begin(), keys.end());
        return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
    }

    bool dictionary(int depth)
    {
        std::vector<std::string_view> keys;
        while (true) {
            const Token key = next();
            if (key.kind == Token::Kind::DictClose) {
                last_end_ = key.end;
                // Up to 16 keys, each was already compared with those before it. From the 17th on
                // that check is skipped, so a larger dictionary is checked here as a whole.
                return !comment_ && (keys.size() <= kFewKeys || !anyRepeats(std::move(keys)));
            }
            // Keys are compared as written: one with a "#" escape, which may spell another, is
            // left to QPDF, as is a repeated key, of which QPDF keeps one.
            if (key.kind != Token::Kind::Name || key.text.find('#') != std::string_view::npos) {
                return false;
            }
            keys.push_back(key.text);
            if (keys.size() <= kFewKeys && lastRepeats(keys)) {
                return false;
            }
            ValueParts::Item item;
            if (depth == 0) {
                // An item's parts begin at its key, while its begin and end enclose the value
                // alone. "<</A 5 0 R/B 1>>" gives "<<", "/A ", the reference, "/B 1", ">>": /A has
                // parts 1 to 3, /B 3 to 4, the second number excluded.
                flush(key.end - key.text.size());
                item.key = std::string(key.text);
                item.first = result_.parts.size();
            }
            const Token token = next();
            item.begin = token.end - token.text.size();
            if (!value(token, depth + 1, item.kind, item.reference)) {
                return false;
            }
            if (depth == 0) {
                addItem(std::move(item));
            }
        }
    }

    std::string_view bytes_;
    Lexer lexer_;
    ValueParts result_;
    size_t cursor_ = 0;   // bytes before it are in the parts
    size_t last_end_ = 0; // where the last token read ends
    bool comment_ = false;
};

} // namespace

const ScannedObject::Entry* ScannedObject::entry(std::string_view key) const
{
    // Searched from the back, so of a repeated key the last one counts. The key includes its
    // slash, and the pointer leads into this object's own entries.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->key == key) {
            return &*it;
        }
    }
    return nullptr;
}

std::optional<ScannedObject> scanValue(std::string_view file, uint64_t offset)
{
    if (offset >= file.size()) {
        return std::nullopt;
    }
    // No header is expected: the offset must be that of the value itself, such as the one
    // scanObjectHeader leaves.
    ObjectScan scan(file, offset);
    return scan.value();
}

std::optional<ScannedObject> scanStoredObject(std::string_view bytes, uint64_t offset)
{
    if (offset >= bytes.size()) {
        return std::nullopt;
    }
    // A bare number, name or reference is accepted when the bytes stop right after it, so the
    // caller must cut them there. Arrays and dictionaries end at their own bracket.
    ObjectScan scan(bytes, offset, /*ends_at_end=*/true);
    return scan.value();
}

const ValueParts::Item* ValueParts::item(std::string_view key) const
{
    // The splitter refuses repeated keys and escaped ones, so at most one item matches a key given
    // as written, slash included.
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.key == key; });
    return found == items.end() ? nullptr : &*found;
}

std::optional<ValueParts> splitValue(std::string_view bytes, size_t begin)
{
    if (begin >= bytes.size()) {
        return std::nullopt;
    }
    return ValueSplitter(bytes, begin).split();
}

std::optional<QPDFObjGen> scanObjectHeader(std::string_view file, uint64_t& offset)
{
    if (offset >= file.size()) {
        return std::nullopt;
    }
    ObjectScan scan(file, offset);
    const std::optional<QPDFObjGen> id = scan.anyHeader();
    if (id) {
        // Moved just behind "obj", ready for scanValue. Without a valid header the caller's offset
        // stays unchanged.
        offset = scan.position();
    }
    return id;
}

std::optional<ScannedObject> scanObject(std::string_view file, uint64_t offset, QPDFObjGen id)
{
    if (offset >= file.size()) {
        return std::nullopt;
    }
    ObjectScan scan(file, offset);
    // An offset that leads to another object's header, or to none, gives nullopt instead of the
    // wrong object's value.
    if (!scan.header(id)) {
        return std::nullopt;
    }
    return scan.value();
}

} // namespace pdfkit
