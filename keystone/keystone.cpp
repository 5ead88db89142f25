// The Keystone library; its classes arrive with the server API client.
