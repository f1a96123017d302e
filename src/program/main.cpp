// number_stack: replays the numbers of "016.dat" through a ten-slot stack.
// Takes no arguments; any given are ignored.
#include "program.h"

int main()
{
	return run_number_stack();
}
