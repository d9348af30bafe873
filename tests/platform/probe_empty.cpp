// A loadable library that exports no creation function.
extern "C" __attribute__((visibility("default"))) int probeEmptyVersion()
{
    return 1;
}
