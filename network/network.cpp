// The HTTP client library; its classes arrive with the router.
