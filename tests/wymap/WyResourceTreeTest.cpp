// The shipped sample map and hero animation group, as the resource compiler writes them.
#include <gtest/gtest.h>
