// Writes one plain int from a task on Qt's pool and from main, with nothing
// ordering the two: ThreadSanitizer reports it unless a suppression hides it.
#include <QtConcurrent>

int main() {
    int shared = 0;
    QFuture<void> task = QtConcurrent::run([&shared] { shared = 1; });
    shared = 2;
    task.waitForFinished();
    return 0;
}
