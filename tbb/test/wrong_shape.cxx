// A call shape that breaks its contract in the way KORVANE_WRONG_SHAPE names
// must not compile, and must say what is missing in a sentence; "none" is the
// same shape kept whole, which compiles, so that a failure of the others is
// theirs.
#include "KorvaneTbb/FunctionCat.h"

#include <utility>

#define KORVANE_WRONG(what) (KORVANE_WRONG_SHAPE_##what)

namespace {

using namespace KorvaneTbb;
using namespace KorvaneTbb::detail;

#if KORVANE_WRONG(emit)
// Only the serial form's half of OneOutput, run side by side below.
struct Outputs : ShapeDefaults {
    using made = kvt_t;
    template <class Put>
    void put(kvt_t& out, Put& put) const
    {
        put(0, std::move(out));
    }
};
#else
using Outputs = OneOutput;
#endif

struct Shape : Outputs {
#if !KORVANE_WRONG(input)
    using input = msg_t;
#endif
    static constexpr const char* false_line = nullptr;
    static seqno_t seqno_of(const msg_t& in) { return in.first; }
#if KORVANE_WRONG(call)
    bool call(const msg_t&) const { return true; }
#else
    bool call(const msg_t&, kvt_t& out) const
    {
        out = 1;
        return true;
    }
#endif
#if !KORVANE_WRONG(settle)
    void settle(Ledger&, const msg_t&, const kvt_t&) const {}
#endif
};

}  // namespace

// Both forms: a stage's call, and the serial body's.
msg_t call_in_stage(CallCore& core, const msg_t& in) { return Call<Shape>(Shape{}, core)(in.first, in); }
void call_serially(CallCore& core, const msg_t& in)
{
    Call<Shape>(Shape{}, core).put(in, [](std::size_t, kvt_t&&) {});
}
