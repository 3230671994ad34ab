#pragma once
// The repeated elements of the invoice (identifiers of a party, notes, line items, amounts of a
// summation, ...): one list class per entry class, all of them instances of this template. The list
// owns its entries and hands a path to entry n of its own component 'Name[n]', appending empty
// entries up to n (the path parser bounds n, so a list never grows past the list bound); the
// commands "ADDNEW()" and "LAST()" append an entry or reach the last one. The spreading lists give
// several values at their own end to one entry each; every list but the identifier and text lists
// drops its unused entries when asked whether it is used. A deleted entry leaves the registry with
// its destructor, so an ID handed out before a pruning no longer reaches anything.
#include "core/ListT.h"
#include "einvoice/core/ZUGFeRD_BasicObjectC.h"
#include "einvoice/core/ZUGFeRD_ExceptionC.h"

#include <memory>
#include <vector>

class XML_Bit;

template <class T> class ObjectListBase : public ListT<T>, public ZUGFeRD_BasicObjectC
{
  public:
    explicit ObjectListBase(IZUGFeRD_Document* document) : ListT<T>(), ZUGFeRD_BasicObjectC(document) {}

    // Appends a new, empty, unregistered entry bound to the list's document.
    T* AddNew() { return this->AddAsPointer(std::make_unique<T>(getDocument())); }

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override
    {
        (void)index; // the entry number comes from the list's own component
        return setEntries(path, values, parentPath, name, /*spreads=*/false);
    }
    // Drops the unused entries; true when entries are left.
    bool isUsed() override
    {
        prune();
        return this->count() > 0;
    }
    int getCardinality() override { return this->count(); }
    void flush() override { this->Flush(); }
    void decrease(unsigned int n) override
    {
        while (static_cast<unsigned int>(this->count()) > n)
            this->RemoveEntry(this->count() - 1);
    }

    // One element per entry; an empty list written as mandatory first gains one empty entry.
    // `extra` goes to every entry's writer (the currency flag of amounts, the decimals of
    // quantities). Returns what the last entry returned.
    template <class... Extra>
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory, Extra... extra)
    {
        if (this->count() == 0) {
            if (!mandatory)
                return nullptr;
            AddNew();
        }
        XML_Bit* last = nullptr;
        for (int i = 0; i < this->count(); ++i)
            last = (*this)[i].toXMLBit(parent, elementName, document, mandatory, extra...);
        return last;
    }

  protected:
    int setEntries(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, const StringC& parentPath,
                   const StringC& name, bool spreads)
    {
        const ZUGFeRD_URLC& own = path[0];
        const int n = own.index > 0 ? own.index : 0;
        if (path.count() > 1 && path[1].command)
            return runCommand(path, values, parentPath, name);
        if (spreads && path.count() == 1 && values.count() >= 2 && n == 0)
            return spread(path, values, parentPath, name);
        while (this->count() <= n)
            AddNew();
        return (*this)[n].set(path, values, parentPath, name, n);
    }

    // Removes the unused entries in one pass: every entry is taken out from the end, which moves
    // nothing, and the used ones are put back in their order.
    void prune()
    {
        std::vector<std::unique_ptr<T>> entries(static_cast<size_t>(this->count()));
        for (size_t i = entries.size(); i > 0; --i)
            entries[i - 1] = this->MoveAsPointer(static_cast<int>(i) - 1);
        for (std::unique_ptr<T>& entry : entries) {
            if (entry->isUsed())
                this->AddAsPointer(std::move(entry));
        }
    }

  private:
    int runCommand(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, const StringC& parentPath,
                   const StringC& name)
    {
        const ZUGFeRD_URLC& command = path[1];
        if (command.nameUpper == u"ADDNEW()") {
            T* entry = AddNew();
            const int position = this->count() - 1;
            return entry->set(path.without(1, -1), values, parentPath, name, position);
        }
        if (command.nameUpper == u"LAST()") {
            if (this->count() == 0)
                throw ZUGFeRD_ExceptionC(EInvoiceError::LastOnEmptyList, path[0].nameUpper);
            const int last = this->count() - 1;
            return (*this)[last].set(path.without(1, last), values, parentPath, name, last);
        }
        throw ZUGFeRD_ExceptionC(EInvoiceError::UnknownCommand, command.nameUpper, path[0].nameUpper);
    }

    int spread(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, const StringC& parentPath,
               const StringC& name)
    {
        const int id = registerOnce();
        while (this->count() < values.count())
            AddNew();
        for (int i = 0; i < values.count(); ++i) {
            ListT<StringC> one;
            one.Add(values[i]);
            (*this)[i].set(path, one, parentPath, name, i);
        }
        return id;
    }
};
