// The shape contract of CallSkeleton.h, checked where a shape is used: a
// shape that lacks a member, or declares it with other arguments, stops the
// build with one sentence naming what is missing, instead of an error deep
// inside the body that calls it. Each check asks only whether the call is
// well formed with the arguments the skeleton passes, so a shape may take
// them by value or by const reference, as a template or not.
#ifndef KORVANETBB_SHAPECHECK_H
#define KORVANETBB_SHAPECHECK_H
#if !defined(KORVANETBB_PUBLIC_HEADERS) && !defined(KORVANETBB_INTERNALS)
#error \
    "KorvaneTbb/detail/ is internal: include KorvaneTbb/NodeWrapper.h or a category header (KorvaneTbb/FunctionCat.h ...)"
#endif

#include "KorvaneTbb/NodeWrapper.h"
#include "KorvaneTbb/detail/Ledger.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace KorvaneTbb::detail::shape_check {

// Whether Op<Args...> names a type.
template <class, template <class...> class Op, class... Args>
struct detected : std::false_type {};
template <template <class...> class Op, class... Args>
struct detected<std::void_t<Op<Args...>>, Op, Args...> : std::true_type {};
template <template <class...> class Op, class... Args>
constexpr bool detected_v = detected<void, Op, Args...>::value;

// What a serial body hands to `put`: a callable taking (port, payload).
struct PutArchetype {
    void operator()(std::size_t, kvt_t&&) const {}
};

template <class S>
using input_t = typename S::input;
template <class S>
using made_t = typename S::made;
template <class S>
using false_line_t = std::enable_if_t<std::is_convertible_v<decltype(S::false_line), const char*>>;
template <class S>
using seqno_of_t =
    std::enable_if_t<std::is_convertible_v<decltype(S::seqno_of(std::declval<const input_t<S>&>())), seqno_t>>;
template <class S>
using call_t = std::enable_if_t<std::is_convertible_v<
    decltype(std::declval<S&>().call(std::declval<const input_t<S>&>(), std::declval<made_t<S>&>())), bool>>;
template <class S>
using failed_t = decltype(std::declval<S&>().failed(std::declval<made_t<S>&>()));
template <class S>
using settle_t = decltype(std::declval<S&>().settle(std::declval<Ledger&>(), std::declval<const input_t<S>&>(),
                                                    std::declval<const made_t<S>&>()));
template <class S>
using emit_t = decltype(std::declval<S&>().emit(seqno_t{}, std::declval<made_t<S>&>()));
template <class S>
using put_t = decltype(std::declval<S&>().put(std::declval<made_t<S>&>(), std::declval<PutArchetype&>()));

// What every shape provides, whichever form runs it.
template <class Shape>
constexpr bool check_common()
{
    static_assert(detected_v<input_t, Shape> && detected_v<made_t, Shape>,
                  "A call shape names `input`, what one call takes, and `made`, what the node fills "
                  "(see the contract at the top of CallSkeleton.h).");
    if constexpr (detected_v<input_t, Shape> && detected_v<made_t, Shape>) {
        static_assert(std::is_default_constructible_v<made_t<Shape>>,
                      "A call shape's `made` is default-constructible: each call starts from an empty one.");
        static_assert(detected_v<false_line_t, Shape>,
                      "A call shape has `static constexpr const char* false_line`, the line written when its "
                      "node returns false (nullptr for none).");
        static_assert(detected_v<seqno_of_t, Shape>,
                      "A call shape has `static seqno_t seqno_of(const input&)`, the message a failure names.");
        static_assert(detected_v<call_t, Shape>, "A call shape has `bool call(const input&, made&)`, the host call.");
        static_assert(detected_v<failed_t, Shape>,
                      "A call shape has `void failed(made&)`, what a false call leaves (ShapeDefaults keeps it).");
        static_assert(detected_v<settle_t, Shape>,
                      "A call shape has `void settle(Ledger&, const input&, const made&)`, what a call took and made.");
    }
    return true;
}

// A shape run in a stage of ParallelCalls.h, whose call returns the message.
template <class Shape>
constexpr bool check_stage()
{
    static_assert(detected_v<emit_t, Shape>,
                  "A call shape run side by side has `emit(seqno_t, made&)`, what the stage's call returns.");
    return true;
}

// A shape run in the serial form, which puts each output out itself.
template <class Shape>
constexpr bool check_serial()
{
    static_assert(detected_v<put_t, Shape>,
                  "A call shape run in the serial form has `void put(made&, Put&)`, each output to "
                  "put(port, payload).");
    return true;
}

}  // namespace KorvaneTbb::detail::shape_check

#endif
