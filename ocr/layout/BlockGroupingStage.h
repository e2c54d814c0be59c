#pragma once

// The block grouping passes of this folder behind the engine's BlockGroupingPasses seam: the merges
// (BlockMergePasses.h) and the text-block filter (BlockFilter.h). The engine's assembly installs it.

class BlockGroupingPasses;

BlockGroupingPasses& LayoutBlockGroupingPasses();
