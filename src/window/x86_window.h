// The step's kernels that every x86 window path shares (AVX2, AVX2
// without pext, AVX-512, AVX-512 VBMI2): the stack's vector in a 128-bit
// register, moved eight numbers at a time by two byte shuffles, and a
// text copied with its length.  Compiled for AVX2, which each of those
// paths' processors has.
#ifndef NUMBER_STACK_X86_WINDOW_H
#define NUMBER_STACK_X86_WINDOW_H

#include <cstddef>

#include "../bytes/instruction_sets.h"
#include "eight_numbers.h"

#ifdef NUMBER_STACK_HAVE_AVX2_WINDOW
struct x86_window_kernels {
	static constexpr bool built = true;
	using levels = __m128i;

	NUMBER_STACK_AVX2 static __m128i load_levels(const unsigned char *at)
	{
		return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
	}

	NUMBER_STACK_AVX2 static void store_levels(unsigned char *at, __m128i levels)
	{
		_mm_storeu_si128(reinterpret_cast<__m128i *>(at), levels);
	}

	// One shuffle takes the top eight levels and the eight numbers to
	// the pops' offsets and the pushes left; the other moves the levels
	// that stay.
	NUMBER_STACK_AVX2 static __m128i move_eight(__m128i levels, const unsigned char *eight, unsigned pattern,
	                                            unsigned char *popped)
	{
		__m128i numbers = _mm_add_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(eight)),
		                               _mm_set1_epi8(static_cast<char>(WINDOW_COPY_AT)));
		__m128i moved =
		    _mm_shuffle_epi8(_mm_alignr_epi8(numbers, levels, 8),
		                     _mm_load_si128(reinterpret_cast<const __m128i *>(EIGHT_NUMBERS.moved[pattern])));
		_mm_storel_epi64(reinterpret_cast<__m128i *>(popped), moved);
		__m128i kept =
		    _mm_shuffle_epi8(levels, _mm_load_si128(reinterpret_cast<const __m128i *>(EIGHT_NUMBERS.kept[pattern])));
		return _mm_or_si128(kept, _mm_unpackhi_epi64(_mm_setzero_si128(), moved));
	}

	NUMBER_STACK_AVX2 static unsigned pops_of(unsigned pattern)
	{
		return static_cast<unsigned>(_mm_popcnt_u32(pattern));
	}

	NUMBER_STACK_AVX2 static std::size_t copy_text(void *to, const unsigned char *from)
	{
		__m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
		_mm_storeu_si128(reinterpret_cast<__m128i *>(to), text);
		__m128i bang = _mm_set1_epi8('!');
		// Hides that the bytes are all '!': GCC makes the compare with it a
		// minimum and a compare with ' ', an instruction more.
		__asm__("" : "+x"(bang));
		__m128i ended = _mm_cmpgt_epi8(bang, text);
		// A text with no end in sixteen bytes is one above the top, of no
		// meaning: its length is 64 (32 on a 32-bit target).
#if UINTPTR_MAX == 0xffffffffu
		return _tzcnt_u32(static_cast<unsigned>(_mm_movemask_epi8(ended)));
#else
		return _tzcnt_u64(static_cast<unsigned>(_mm_movemask_epi8(ended)));
#endif
	}
};
#endif

#endif
