// From a port count known only at run time to the template built for that
// count. The multi-port wrappers build their flow-graph nodes in templates
// over the number of ports (oneTBB's join, split, indexer and multifunction
// nodes have the count in their type); one table per wrapper, made from an
// index sequence, holds one instance of the same builder per count.
#ifndef KORVANETBB_PORTCOUNT_H
#define KORVANETBB_PORTCOUNT_H
#if !defined(KORVANETBB_PUBLIC_HEADERS) && !defined(KORVANETBB_INTERNALS)
#error \
    "KorvaneTbb/detail/ is internal: include KorvaneTbb/NodeWrapper.h or a category header (KorvaneTbb/FunctionCat.h ...)"
#endif

#include <cstddef>
#include <type_traits>
#include <utility>

namespace KorvaneTbb::detail {

template <std::size_t N>
using port_count = std::integral_constant<std::size_t, N>;

template <class Build, std::size_t N>
decltype(auto) build_for(Build& build)
{
    return build(port_count<N>{});
}

template <class Build, std::size_t... I>
decltype(auto) with_port_count(std::size_t n, Build& build, std::index_sequence<I...>)
{
    using result_t = decltype(build(port_count<1>{}));
    static constexpr result_t (*table[])(Build&) = {&build_for<Build, I + 1>...};
    if (n < 1 || n > sizeof...(I)) {
        return result_t();
    }
    return table[n - 1](build);
}

// build(port_count<n>{}) for n in 1 .. Max; for any other n, a default result
// and no call. Every instance must return the same type.
template <std::size_t Max, class Build>
decltype(auto) with_port_count(std::size_t n, Build build)
{
    return detail::with_port_count(n, build, std::make_index_sequence<Max>{});
}

}  // namespace KorvaneTbb::detail

#endif
