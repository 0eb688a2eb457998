// Keeps the game object library non-empty before its first component lands.
