/*
 * Reports a failed RA_ASSERT on stderr in assert's format, then aborts.
 */
#include "ra_assert.h"

#include <cstdio>
#include <cstdlib>

void ra_assert_fail(const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: Assertion `%s' failed.\n", file, line, condition);
    std::abort();
}
