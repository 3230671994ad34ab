#pragma once
// The TransPromo files of the run that exist but could not be read, by key, with the text their
// reading left. A registry that asks here before it reads reads a broken file once per run: a run of
// a million documents of one design would otherwise read it, log it and register it a million times.
#include "core/HashListT.h"
#include "core/StringC.h"

class TP_FailedLoadC
{
  public:
    TP_FailedLoadC(const StringC& fileKey, const StringC& text) : key(fileKey), errorText(text) {}
    const StringC& GetHashName() const { return key; }

    StringC key;
    StringC errorText;
};

class TP_FailedLoadsC
{
  public:
    // The failure of that key; null when the key has not failed.
    const TP_FailedLoadC* find(const StringC& key) const { return failures_.Find(key); }
    void add(const StringC& key, const StringC& errorText);
    int count() const { return failures_.count(); }
    void reset() { failures_.Flush(); }

  private:
    HashListT<StringC, TP_FailedLoadC> failures_;
};
