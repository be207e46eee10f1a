#include <cstdio>

int main()
{
    std::fputs("usage: bbdmux SOURCE STREAM_ID OUTPUT [SUBSTREAM_ID]\n", stderr);
    return 2;
}
