// Entry point of the brevantis program: `brevantis [Options] InputFile TCIFile`.
#include <cstdio>

int main(int argc, char** argv)
{
    (void)argv;
    if (argc < 3) {
        std::fputs("brevantis: an input file and a TCI file are needed\n"
                   "usage: brevantis [Options] InputFile TCIFile\n",
                   stderr);
        return -1;
    }
    return 0;
}
