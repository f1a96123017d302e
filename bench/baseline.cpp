// The same program written the plain way, with the C library's formatted
// I/O, to measure against.  It leaves every error case aside: the
// benchmark's data holds none of them.
#include <cstdio>

int main()
{
	std::FILE *in = std::fopen("016.dat", "r");
	if (!in)
		return 2;
	int stack[10];
	int top = 0;
	int n;
	while (std::fscanf(in, "%d", &n) == 1) {
		if (n != 0)
			stack[top++] = n;
		else
			std::printf("%d\r\n", stack[--top]);
	}
	return 0;
}
