// Replaced by the application delegate.
namespace firna { int placeholder() { return 0; } }
