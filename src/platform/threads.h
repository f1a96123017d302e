// Threads from the system, which it may refuse (a process or address
// space limit, a job object): starting one returns false instead of
// throwing, as std::thread would, so that the caller can do without it.
#ifndef NUMBER_STACK_THREADS_H
#define NUMBER_STACK_THREADS_H

#include "system_io.h" // and with it <windows.h>, as the platform includes it

#ifndef _WIN32
#include <pthread.h>
#endif

// What a thread runs, and with what.  Must stay in place from
// start_thread to join_thread.
struct thread_handle {
	void (*entry)(void *) = nullptr;
	void *argument = nullptr;
#ifdef _WIN32
	HANDLE thread = nullptr;
#else
	pthread_t thread{};
#endif
};

// The stack of a thread started here: the work it does is shallow, and a
// default stack (8 MiB on Linux) would spend address space that a limit
// may not allow.
inline constexpr unsigned THREAD_STACK_SIZE = 1024 * 1024;

// Entered by the system on the new thread.  32-bit Windows starts a
// thread with its stack aligned to 4 bytes only; vector code that keeps
// values on the stack needs 16, so the entry realigns it.
#if defined(_WIN32) && defined(__i386__)
__attribute__((force_align_arg_pointer))
#endif
#ifdef _WIN32
inline DWORD WINAPI thread_start(void *handle)
#else
inline void *thread_start(void *handle)
#endif
{
	thread_handle *h = static_cast<thread_handle *>(handle);
	h->entry(h->argument);
	return 0;
}

// Starts `entry(argument)` on a new thread.  Returns false when the
// system refuses it.
inline bool start_thread(thread_handle &h, void (*entry)(void *), void *argument)
{
	h.entry = entry;
	h.argument = argument;
#ifdef _WIN32
	h.thread = CreateThread(nullptr, THREAD_STACK_SIZE, thread_start, &h,
	                        STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
	return h.thread != nullptr;
#else
	pthread_attr_t attributes;
	if (pthread_attr_init(&attributes) != 0)
		return false;
	pthread_attr_setstacksize(&attributes, THREAD_STACK_SIZE);
	int error = pthread_create(&h.thread, &attributes, thread_start, &h);
	pthread_attr_destroy(&attributes);
	return error == 0;
#endif
}

// Names the calling thread, as debuggers, `top -H` and Wine's traces show
// it: at most 15 ASCII characters.  Best effort: Windows before 10 has no
// names for threads, and nothing fails for want of one.
inline void name_this_thread(const char *name)
{
#ifdef _WIN32
	using set_description = HRESULT(WINAPI *)(HANDLE, PCWSTR);
	HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
	FARPROC found = kernel ? GetProcAddress(kernel, "SetThreadDescription") : nullptr;
	if (!found)
		return;
	wchar_t wide[16] = {};
	for (int i = 0; i < 15 && name[i]; ++i)
		wide[i] = static_cast<wchar_t>(name[i]);
	reinterpret_cast<set_description>(reinterpret_cast<void (*)()>(found))(GetCurrentThread(), wide);
#elif defined(__linux__)
	pthread_setname_np(pthread_self(), name);
#else
	(void)name;
#endif
}

// Waits for a started thread to return.
inline void join_thread(thread_handle &h)
{
#ifdef _WIN32
	WaitForSingleObject(h.thread, INFINITE);
	CloseHandle(h.thread);
#else
	pthread_join(h.thread, nullptr);
#endif
}

#endif
