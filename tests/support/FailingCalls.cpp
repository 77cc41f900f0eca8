// SPDX-License-Identifier: GPL-3.0-or-later
// Failures of the libraries below a program for process tests, loaded with LD_PRELOAD: FM_FAILING_CALL
// names the one that fails, every time it is called; without the variable (or for another name) the real
// function runs.
//   thread   pthread_create gives EAGAIN, as at the limit of processes
//   png      libpng cannot set up a writer, so no PNG file can be made
//   deflate  libdeflate has no memory for a compressor, so no workbook can be made
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <pthread.h>

namespace {

bool failing(const char* name)
{
    const char* call = std::getenv("FM_FAILING_CALL");
    return call && std::strcmp(call, name) == 0;
}

template <typename Function>
Function real(const char* symbol)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int pthread_create(pthread_t* thread, const pthread_attr_t* attr,
                                                                     void* (*start)(void*), void* arg)
{
    if (failing("thread"))
        return EAGAIN;
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create create = real<Create>("pthread_create");
    return create(thread, attr, start, arg);
}

extern "C" __attribute__((visibility("default"))) void* png_create_write_struct(const char* version, void* error,
                                                                                void* onError, void* onWarning)
{
    if (failing("png"))
        return nullptr;
    using Create = void* (*)(const char*, void*, void*, void*);
    static const Create create = real<Create>("png_create_write_struct");
    return create(version, error, onError, onWarning);
}

extern "C" __attribute__((visibility("default"))) void* libdeflate_alloc_compressor(int level)
{
    if (failing("deflate"))
        return nullptr;
    using Alloc = void* (*)(int);
    static const Alloc alloc = real<Alloc>("libdeflate_alloc_compressor");
    return alloc(level);
}
