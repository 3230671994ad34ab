// Inline commands read again on a rich text that was already built: field values substituted into
// its spans may carry commands and line feeds of their own.
#include "text/ContentParagraphs.h"

void ContentLine::resolveInlineSequenzes()
{
    for (int i = 0; i < spans.count(); ++i) {
        ContentSpan& span = spans[i];
        if (span.isTab() || (!span.VolumeContains(u'\\') && !span.VolumeContains(u'\n')))
            continue;
        // The new spans take what the font link carries and what the commands set; the old span's
        // shift, line height, space run and link stay behind, and a line-height command has no
        // paragraph to change here.
        ContentFont base;
        base.link = span.font;
        ContentParaStyle style;
        StringC text = span.GetVolume();
        text.killControlCharWithoutTabNL();
        ContentLine read;
        if (text.contains(u'\\'))
            read.setWithInlineFromString(style, base, text);
        else
            read.setWithOutInlineFromString(base, text);
        if (read.SpanCount() == 0) {
            span.ClearVolume();
            continue;
        }
        const int added = read.SpanCount();
        spans.RemoveEntry(i);
        InsertSpans(read.spans, i);
        i += added - 1;
    }
}

void ContentParagraph::resolveInlineSequenzes()
{
    for (int l = 0; l < lines.count(); ++l)
        lines[l].resolveInlineSequenzes();
    for (int l = 0; l < lines.count(); ++l) {
        ContentLine& line = lines[l];
        int at = 0;
        while (at < line.SpanCount() && !line.SpanAt(at).VolumeStartsWith(u'\n'))
            ++at;
        if (at == line.SpanCount())
            continue;
        line.SpanAt(at).ClearVolume();
        auto next = std::make_unique<ContentLine>();
        next->alignment = line.alignment;
        while (line.SpanCount() > at)
            next->MoveSpanFrom(line, at, -1);
        if (line.SpanCount() == 0)
            line.AddSpan(next->SpanAt(0));
        InsertLine(std::move(next), l + 1);
    }
    for (int l = 0; l < lines.count(); ++l) {
        ContentLine& line = lines[l];
        // The reader's "u+0" command leaves a NUL that stands for an empty line.
        if (line.SpanCount() == 0 || line.SpanAt(0).GetVolumeLength() != 1 || line.SpanAt(0).GetVolumeCharacterAt(0) != 0)
            continue;
        if (line.SpanCount() > 1)
            line.SpanAt(0).ClearVolume();
        else
            line.SpanAt(0).SetVolume(StringC(u'\n'));
    }
}

void ContentParagraphs::resolveInlineSequenzes()
{
    for (int i = 0; i < paragraphs.count(); ++i)
        paragraphs[i].resolveInlineSequenzes();
}
