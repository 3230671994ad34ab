#pragma once
// Writes the input files of an end-to-end job from the job's "input.txt", a short script read line
// by line (words separated by blanks; '#' starts a comment line):
//   pdf NAME [OPTIONS...]     starts the PDF file NAME, its document options the rest of the line
//                             (e.g. "userpassword=a masterpassword=b"); "<system user password>"
//                             and "<system owner password>" stand for the pair the program opens
//                             its input files with
//   page [WIDTH HEIGHT]       starts a page, A4 portrait unless given (points)
//   text X Y SIZE WORDS...    a text line, its baseline's start X Y points from the lower left
//   note NAME WORDS...        a text annotation titled NAME with the words as its contents
//   truncate NAME BYTES       cuts the written file NAME after BYTES bytes
//   raw NAME                  the lines up to a line "end" become the file NAME as they stand
// A file is finished by the next "pdf", "truncate" or "raw" line or by the end of the script.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/StringC.h"
#include "kits/pdfkit/Kit.h"
#include "pdfin/PDFReaderPasswords.h"

namespace e2e {

class JobInput
{
  public:
    explicit JobInput(std::string folder) : folder_(std::move(folder)) {}

    // Runs the script; throws std::runtime_error naming the line it cannot do.
    void run(const std::string& script)
    {
        std::istringstream lines(script);
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            ++number;
            if (raw_) {
                if (line == "end") {
                    writeRaw();
                    continue;
                }
                rawText_ += line + "\n";
                continue;
            }
            std::istringstream words(line);
            std::string command;
            if (!(words >> command) || command[0] == '#')
                continue;
            if (!step(command, words, line))
                throw std::runtime_error("input.txt line " + std::to_string(number) + ": " + line);
        }
        finishFile();
    }

  private:
    // Script texts are UTF-8.
    static std::u16string wide(const std::string& text)
    {
        return std::u16string(StringC::fromUtf8String(text).view());
    }
    static std::string rest(std::istringstream& words)
    {
        std::string text;
        std::getline(words >> std::ws, text);
        return text;
    }
    static void replace(std::string& text, const std::string& from, const std::string& to)
    {
        for (std::size_t at; (at = text.find(from)) != std::string::npos;)
            text.replace(at, from.size(), to);
    }
    // The document options with the system passwords put in.
    static std::string documentOptions(std::string options)
    {
        replace(options, "<system user password>", pdfin::defaultOpenPasswords().user);
        replace(options, "<system owner password>", pdfin::defaultOpenPasswords().owner);
        return options;
    }

    bool step(const std::string& command, std::istringstream& words, const std::string&)
    {
        if (command == "pdf") {
            finishFile();
            std::string name;
            if (!(words >> name))
                return false;
            kit_ = std::make_unique<pdfkit::Kit>();
            if (kit_->begin_document(wide(folder_ + name), wide(documentOptions(rest(words)))) != 1)
                return false;
            font_ = kit_->load_font(u"Helvetica", u"unicode", u"embedding=true");
            return true;
        }
        if (command == "page" && kit_) {
            finishPage();
            double width = 595, height = 842;
            words >> width >> height;
            kit_->begin_page_ext(width, height, u"");
            height_ = height;
            inPage_ = true;
            notes_ = 0;
            return true;
        }
        if (command == "text" && inPage_) {
            double x = 0, y = 0, size = 0;
            if (!(words >> x >> y >> size))
                return false;
            kit_->setfont(font_, size);
            kit_->set_text_pos(x, y);
            kit_->show(wide(rest(words)));
            return true;
        }
        if (command == "note" && inPage_) {
            std::string name;
            if (!(words >> name))
                return false;
            const double x = 12.0 * notes_++;
            kit_->create_annotation(x, height_ - 12, x + 12, height_, u"Text",
                                    wide("title={" + name + "} contents={" + rest(words) + "}"));
            return true;
        }
        if (command == "truncate") {
            finishFile();
            std::string name;
            std::uintmax_t bytes = 0;
            if (!(words >> name >> bytes))
                return false;
            std::filesystem::resize_file(folder_ + name, bytes);
            return true;
        }
        if (command == "raw") {
            finishFile();
            if (!(words >> rawName_))
                return false;
            raw_ = true;
            rawText_.clear();
            return true;
        }
        return false;
    }

    void finishPage()
    {
        if (inPage_)
            kit_->end_page_ext(u"");
        inPage_ = false;
    }
    void finishFile()
    {
        if (!kit_)
            return;
        finishPage();
        kit_->end_document(u"");
        kit_.reset();
    }
    void writeRaw()
    {
        std::ofstream(folder_ + rawName_, std::ios::binary) << rawText_;
        raw_ = false;
    }

    std::string folder_;
    std::unique_ptr<pdfkit::Kit> kit_;
    int font_ = -1;
    double height_ = 842;
    bool inPage_ = false;
    int notes_ = 0;
    bool raw_ = false;
    std::string rawName_;
    std::string rawText_;
};

} // namespace e2e
