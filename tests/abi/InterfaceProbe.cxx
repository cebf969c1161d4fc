// The interfaces are headers only: no library of ours holds their layout, so
// the ABI check could not see a virtual function inserted into INode. This
// library exists for the check alone: its exported functions take every
// interface a plugin or host implements or calls, so that the ABI
// description of this library is the interfaces' vtables and types.
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IApplication.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IDataFlowGraph.h"
#include "KorvaneIface/IFactory.h"
#include "KorvaneIface/IFaninNode.h"
#include "KorvaneIface/IFanoutNode.h"
#include "KorvaneIface/IFunctionNode.h"
#include "KorvaneIface/IHydraNode.h"
#include "KorvaneIface/IInstanceListing.h"
#include "KorvaneIface/IJoinNode.h"
#include "KorvaneIface/INamed.h"
#include "KorvaneIface/INode.h"
#include "KorvaneIface/IOrderedOutput.h"
#include "KorvaneIface/IOutcome.h"
#include "KorvaneIface/IParallelCalls.h"
#include "KorvaneIface/IQueuedoutNode.h"
#include "KorvaneIface/IShardable.h"
#include "KorvaneIface/ISinkNode.h"
#include "KorvaneIface/ISourceNode.h"
#include "KorvaneIface/ITerminal.h"

// One function per interface, so that a new interface is a function added,
// which the check lets pass, and a changed one a function changed.
#define KORVANE_ABI_PROBE(TYPE, NAME)                                                             \
    extern "C" __attribute__((visibility("default"))) std::size_t korvane_abi_##NAME(const TYPE*) \
    {                                                                                             \
        return sizeof(TYPE);                                                                      \
    }

using namespace Korvane;

KORVANE_ABI_PROBE(INode, node)
KORVANE_ABI_PROBE(ISourceNodeBase, source)
KORVANE_ABI_PROBE(ISinkNodeBase, sink)
KORVANE_ABI_PROBE(IFunctionNodeBase, function)
KORVANE_ABI_PROBE(IQueuedoutNodeBase, queuedout)
KORVANE_ABI_PROBE(IJoinNodeBase, join)
KORVANE_ABI_PROBE(IFaninNodeBase, fanin)
KORVANE_ABI_PROBE(IFanoutNodeBase, fanout)
KORVANE_ABI_PROBE(IHydraNodeBase, hydra)
KORVANE_ABI_PROBE(IParallelCalls, parallel_calls)
KORVANE_ABI_PROBE(IOrderedOutput, ordered_output)
KORVANE_ABI_PROBE(IOutcome, outcome)
KORVANE_ABI_PROBE(IShardable, shardable)
KORVANE_ABI_PROBE(IConfigurable, configurable)
KORVANE_ABI_PROBE(INamed, named)
KORVANE_ABI_PROBE(ITerminal, terminal)
KORVANE_ABI_PROBE(IApplication, application)
KORVANE_ABI_PROBE(IDataFlowGraph, data_flow_graph)
KORVANE_ABI_PROBE(IFactory, factory)
KORVANE_ABI_PROBE(INamedFactory, named_factory)
KORVANE_ABI_PROBE(IInstanceListing, instance_listing)
KORVANE_ABI_PROBE(Aux::Logger, logger)
