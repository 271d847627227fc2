#include "demo.h"

int main() { return Zavlin::Demo::RunDemo(); }
