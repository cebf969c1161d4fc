// Fused chains ("fuse"): serial nodes joined one to one call each other in
// the thread of the chain's first flow-graph node, so a message passes the
// chain without a flow-graph hand-on per node. Each node's calls still go
// through its own body (timed, counted, settled, numbered); the edge between
// two of them only stops being a flow-graph edge for the run. The engine
// decides which edges to fuse before each run and undoes it after.
#ifndef KORVANETBB_INLINESTAGE_H
#define KORVANETBB_INLINESTAGE_H
#if !defined(KORVANETBB_PUBLIC_HEADERS) && !defined(KORVANETBB_INTERNALS)
#error \
    "KorvaneTbb/detail/ is internal: include KorvaneTbb/NodeWrapper.h or a category header (KorvaneTbb/FunctionCat.h ...)"
#endif

#include "KorvaneTbb/NodeWrapper.h"

namespace KorvaneTbb::detail {

// What a fused edge calls in place of a put: the head's body, in the
// tail's thread. Only a body that runs one call at a time may be one.
class InlineStage {
  public:
    virtual void take(const msg_t& in) = 0;

  protected:
    ~InlineStage() = default;
};

// Opt-in on a wrapper that can be part of a fused chain.
class Fusable {
  public:
    // Its body as the head of a fused edge; null when its calls may overlap.
    virtual InlineStage* inline_stage() = 0;
    // Its results go to `next` in place of its one output port; null: to the
    // port again. False when it cannot lead a fused edge (a sink, calls at once).
    virtual bool hand_on_to(InlineStage* next) = 0;
    // Where its one tail may hand it messages to be called in chunks
    // (ChunkedCalls.h): only a node whose calls may overlap has one.
    virtual InlineStage* chunked_stage() { return nullptr; }

  protected:
    ~Fusable() = default;
};

}  // namespace KorvaneTbb::detail

#endif
