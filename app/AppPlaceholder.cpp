// App support code lands here.
