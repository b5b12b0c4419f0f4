// The server's sources arrive with the networking work.
namespace devserver {
int placeholder() { return 0; }
}
