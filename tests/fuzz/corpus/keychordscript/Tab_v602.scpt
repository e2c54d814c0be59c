# The next field.
Tab
