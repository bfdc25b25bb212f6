#pragma once

#include <cstddef>

// The memory a piece of code holds at once, as far as it allocates with operator new (the standard
// containers do; Qt's strings and lists allocate apart from it). A test that includes this links
// AllocationMeter.cpp into its own program, which then counts every such allocation.
namespace AllocationMeter {

// From now on, the most bytes held at once counts from what is held now.
void reset();
// The most bytes held at once since reset(), over what was held then.
std::size_t peakBytes();

} // namespace AllocationMeter
