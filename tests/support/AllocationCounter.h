// Counts every allocation made through the global operator new. Linking the
// quorvel_allocation_counter library replaces operator new and delete for the whole program,
// so a test or a benchmark can show that a path allocates nothing: take the count before the
// path runs and compare it afterwards.
#pragma once

long AllocationsSoFar();
