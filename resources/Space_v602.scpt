# One space.
space
