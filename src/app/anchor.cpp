// Keeps the window library non-empty before its first source lands.
