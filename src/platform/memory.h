// Memory from the system, which it may refuse.  A container of the
// standard library would throw where an allocation fails, and an
// exception that nothing catches ends the process with a signal: a
// refusal here is a result, which the run reports or works around.
#ifndef NUMBER_STACK_MEMORY_H
#define NUMBER_STACK_MEMORY_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <utility>

// Owns `size` items of a plain type, of unspecified value until written;
// empty (null, 0) until allocated or after a refusal.  Moves, never
// copies.
template <class T>
struct heap_buffer {
	static_assert(std::is_trivially_copyable_v<T>, "a buffer holds plain bytes");

	T *items = nullptr;
	std::size_t count = 0;

	heap_buffer() = default;
	heap_buffer(const heap_buffer &) = delete;
	heap_buffer &operator=(const heap_buffer &) = delete;
	heap_buffer(heap_buffer &&other) noexcept
	    : items(std::exchange(other.items, nullptr)), count(std::exchange(other.count, 0))
	{
	}
	heap_buffer &operator=(heap_buffer &&other) noexcept
	{
		std::swap(items, other.items);
		std::swap(count, other.count);
		return *this;
	}
	~heap_buffer() { std::free(items); }

	T *data() const { return items; }
	std::size_t size() const { return count; }
	T &operator[](std::size_t i) const { return items[i]; }
};

// Makes `b` hold `count` items, in place of what it held.  Returns false,
// with `b` empty, when the system refuses the memory.
template <class T>
bool allocate(heap_buffer<T> &b, std::size_t count)
{
	std::free(b.items);
	b.items = nullptr;
	b.count = 0;
	if (count > SIZE_MAX / sizeof(T))
		return false;
	// malloc(0) may return null: ask for at least one item.
	b.items = static_cast<T *>(std::malloc((count > 0 ? count : 1) * sizeof(T)));
	if (b.items == nullptr)
		return false;
	b.count = count;
	return true;
}

#endif
