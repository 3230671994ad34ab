// Does nothing and returns 0, as a main without a return statement does.
int main(){}
