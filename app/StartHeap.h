// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The memory allocator's settings for the start. The start makes and frees a hundred large
// pictures on several threads; given a mapping of its own each, every one mapped and unmapped
// stops all the process's threads for a moment (the address space is locked, and the other
// cores are told to drop the pages), the toolkit's own start included. Taken from the heap,
// which grows a few megabytes at a time, they cost little of that.
void UseStartHeap();

// Back to the allocator's usual growth once the first frame is up, and the start's free
// memory handed back.
void EndStartHeap();
