// stalled_reader: a table reader that starts and then says nothing, as a reader would that a
// damaged table sent round a loop the checks before it could not see. The import must stay
// answerable and stop it.

#include <QThread>

int main()
{
    QThread::sleep(600);
    return 0;
}
