// The installer's entry: start-up, then the message loop.
int main()
{
    return 0;
}
