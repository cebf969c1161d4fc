// Tuples of N equal elements, and tuples from vectors, for the multi-port
// wrappers that meet oneTBB's tuple-typed join and split nodes.
#ifndef KORVANEUTIL_TUPLEHELPERS_H
#define KORVANEUTIL_TUPLEHELPERS_H

#include <cassert>
#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

namespace Korvane {

template <std::size_t N, class T>
struct type_repeater {
    using type = decltype(std::tuple_cat(std::tuple<T>{}, typename type_repeater<N - 1, T>::type{}));
};

template <class T>
struct type_repeater<0, T> {
    using type = std::tuple<>;
};

template <class T, std::size_t... I>
auto vectorToTupleHelper(const std::vector<T>& v, std::index_sequence<I...>)
{
    return std::make_tuple(v[I]...);
}

// Elements 0 .. N-1 of `v` as a tuple; `v` must hold at least N.
template <std::size_t N, class T>
auto vectorToTuple(const std::vector<T>& v)
{
    assert(v.size() >= N);
    return vectorToTupleHelper(v, std::make_index_sequence<N>{});
}

}  // namespace Korvane

#endif
