/*
 * Keeps imported PDF documents and their pages open for reuse, and closes the earliest listed
 * closable ones when a limit would be passed. The closing methods give back the kit handles but
 * leave the entries as they are, so an entry must not be used afterwards.
 */
#include "pdfout/PDFResourceCaches.h"

#include "pdfout/PDFlibAdapter.h"

void PDIPageLinkC::closeRecources(PDFlibAdapter& adapter)
{
    adapter.close_pdi_page(page_handle);
}

int PDIDocLinkC::find(int page_number) const
{
    for (int i = pages.count() - 1; i >= 0; --i)
        if (pages[i].page_number == page_number)
            return i;
    return -1;
}

void PDIDocLinkC::closeRecources(PDFlibAdapter& adapter)
{
    for (int i = 0; i < pages.count(); ++i)
        pages[i].closeRecources(adapter);
    // The pages have to be closed first, since their handles belong to the open document.
    adapter.close_pdi_document(document_handle);
}

int PDIDocLinkListC::find(const StringC& name) const
{
    for (int i = count() - 1; i >= 0; --i)
        if ((*this)[i].name == name)
            return i;
    return -1;
}

int PDIDocLinkListC::countClosable() const
{
    int closable = 0;
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].isClosable())
            ++closable;
    return closable;
}

PDIDocLinkC& PDIDocLinkListC::addDocLink(PDFlibAdapter& adapter, const StringC& name, int document_handle,
                                         bool keep_open)
{
    const int known = find(name);
    if (known >= 0)
        return (*this)[known];
    if (limit >= 0) {
        // With a limit of 2 and two closable documents, a further closable one closes the first of
        // them; one that is kept open adds nothing to the count and closes none.
        const int added = keep_open ? 0 : 1;
        int closable = countClosable();
        int i = 0;
        while (closable + added > limit && i < count()) {
            if (!(*this)[i].isClosable()) {
                ++i;
                continue;
            }
            (*this)[i].closeRecources(adapter);
            // The next entry moves to position i, so i is not advanced.
            RemoveEntry(i);
            --closable;
        }
    }
    return *AddAsPointer(std::make_unique<PDIDocLinkC>(name, document_handle, keep_open));
}

bool PDIDocLinkListC::pin(const StringC& name)
{
    const int index = find(name);
    if (index < 0)
        return false;
    // Counted, so each pin needs its own unpin.
    ++(*this)[index].pins;
    return true;
}

void PDIDocLinkListC::unpin(const StringC& name)
{
    const int index = find(name);
    if (index >= 0 && (*this)[index].pins > 0)
        --(*this)[index].pins;
}

// Closes every document, pinned and kept-open ones included.
void PDIDocLinkListC::closeRecources(PDFlibAdapter& adapter)
{
    for (int i = 0; i < count(); ++i)
        (*this)[i].closeRecources(adapter);
}
