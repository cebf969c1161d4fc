// The node categories the engine wraps, each with its test node: the one list
// that make_item_node and the per-category tables (the wrapper factory's,
// delivery, faults, stress) are drawn from. A new category is covered by its
// row here; a category the engine wraps without a row fails the wrapper
// factory's test of the categories it leaves unwrapped.
#ifndef KORVANETBB_TEST_CATEGORIES_H
#define KORVANETBB_TEST_CATEGORIES_H

#include "ItemNodes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace KorvaneTbb::test {

struct CategoryRow {
    const char* name;  // "Function": the name of each table's case
    INode::NodeCategory category;
    // Its test node with `opt`, its ports set to a shape of the category; a
    // source emits `items`.
    INode::pointer (*make)(NodeOptions opt, std::uint64_t items);
    // Its outputs come in the same order every run: not a hydra's of two
    // inputs, which interleaves them as they arrive.
    bool one_order = true;
    // Its node may allow several calls at once (IParallelCalls).
    bool parallel_calls = false;
};

inline void PrintTo(const CategoryRow& row, std::ostream* os) { *os << row.name; }

// The test node N with `inputs` and `outputs` ports.
template <class N, std::size_t inputs, std::size_t outputs>
INode::pointer shaped(NodeOptions opt, std::uint64_t)
{
    opt.inputs = inputs;
    opt.outputs = outputs;
    return std::make_shared<N>(opt);
}

inline INode::pointer source_of(NodeOptions opt, std::uint64_t items)
{
    return std::make_shared<ItemSource>(opt, items);
}

inline const std::vector<CategoryRow>& categories()
{
    static const std::vector<CategoryRow> rows = {
        {"Source", INode::sourceNode, source_of},
        {"Sink", INode::sinkNode, shaped<ItemSink, 1, 0>},
        {"Function", INode::functionNode, shaped<ItemFunction, 1, 1>, true, true},
        {"Queuedout", INode::queuedoutNode, shaped<ItemQueuedout, 1, 1>},
        {"Join", INode::joinNode, shaped<ItemJoin, 2, 1>, true, true},
        {"Fanin", INode::faninNode, shaped<ItemFanin, 3, 1>},
        {"Fanout", INode::fanoutNode, shaped<ItemFanout, 1, 3>, true, true},
        {"Hydra", INode::hydraNode, shaped<ItemHydra, 2, 2>, false},
    };
    return rows;
}

// The rows for which `keep` holds.
template <class Keep>
std::vector<CategoryRow> categories_where(Keep keep)
{
    std::vector<CategoryRow> rows;
    std::copy_if(categories().begin(), categories().end(), std::back_inserter(rows), keep);
    return rows;
}

// Whether the row's test node has input ports, output ports.
inline bool has_inputs(const CategoryRow& row) { return !row.make({}, 0)->input_types().empty(); }
inline bool has_outputs(const CategoryRow& row) { return !row.make({}, 0)->output_types().empty(); }

// Every category value the host names (unknown to hydraNode) that has no
// row: the categories the engine must leave unwrapped.
inline std::vector<INode::NodeCategory> unlisted_categories()
{
    std::vector<INode::NodeCategory> out;
    for (int c = INode::unknown; c <= INode::hydraNode; ++c) {
        const auto category = static_cast<INode::NodeCategory>(c);
        if (std::none_of(categories().begin(), categories().end(),
                         [category](const CategoryRow& row) { return row.category == category; })) {
            out.push_back(category);
        }
    }
    return out;
}

// The test node of `category` (see CategoryRow::make); empty for a category
// without a row.
inline INode::pointer make_item_node(INode::NodeCategory category, NodeOptions opt, std::uint64_t items)
{
    for (const CategoryRow& row : categories()) {
        if (row.category == category) {
            return row.make(opt, items);
        }
    }
    return nullptr;
}

}  // namespace KorvaneTbb::test

#endif
