// Tests come with the block.
