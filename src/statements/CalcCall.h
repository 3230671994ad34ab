#pragma once
// One running function call: what a Calc function handler sees of its call.
//
// Arguments are evaluated on demand, each time arg() is asked, into work buffers that are reused
// from call to call (evaluation runs for every document, and a fresh string per argument would be
// an allocation per argument). A buffer stays valid until the call ends; calls nest strictly, so the
// buffers form a stack that a call gives back when it ends.
#include <cstddef>

#include "statements/PNTypeE.h"

class JFStatementListReferenceList;
class PNC;
class StringC;

class CalcCall
{
  public:
    // usableArguments: how many of the node's arguments the function may evaluate.
    CalcCall(PNC const& node, JFStatementListReferenceList const& scopes, StringC& result,
             int usableArguments);
    ~CalcCall();
    CalcCall(CalcCall const&) = delete;
    CalcCall& operator=(CalcCall const&) = delete;

    // The arguments the function may use: those present, up to its maximum.
    int count() const { return count_; }
    // Evaluates argument i (from 0) into a fresh work buffer; the empty text when the call lacks it.
    // The text may be changed by the handler: it belongs to this call.
    StringC& arg(int i);
    // Evaluates argument i into a buffer of the handler's own.
    void argInto(int i, StringC& out);
    // The node of argument i (0 <= i < count()).
    PNC const& argNode(int i) const;
    PNC const& node() const { return node_; }
    PNTypeE code() const;
    JFStatementListReferenceList const& scopes() const { return scopes_; }
    // Where the function writes its result; empty when the handler starts.
    StringC& result() { return result_; }
    // A work buffer for the handler's own use, empty, valid until the call ends.
    StringC& scratch();

  private:
    PNC const& node_;
    JFStatementListReferenceList const& scopes_;
    StringC& result_;
    int count_;
    std::size_t stackMark_;
};
