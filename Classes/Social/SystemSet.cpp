/*
 * Gives the shared settings their starting values, which apply until something changes them.
 */
#include "Social/SystemSet.h"

int systemSet[kSystemSetCount] = {0, 0, 1, 1, 1, 1, 1, 2};
