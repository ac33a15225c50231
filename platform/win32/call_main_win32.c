/* C allows a program to call its own main; C++ does not. The entry wrapper comes here to
   hand over to the program's main. */
int main(int argc, char** argv);

int novra_call_program_main(int argc, char** argv) {
  return main(argc, argv);
}
